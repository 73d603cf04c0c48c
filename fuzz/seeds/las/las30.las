~Version
VERS.   3.0 : CWLS LOG ASCII STANDARD - VERSION 3.0
WRAP.   NO  : ONE LINE PER DEPTH STEP
DLM .   COMMA : DELIMITING CHARACTER
~Well
NULL.  -999.25 :
~Parameter
RUN . 1 : RUN NUMBER
~Log_Definition
DEPT .M   : DEPTH
DT   .US/M : SONIC {F}
NAME .    : TEXT {S}
~Log_Data | Log_Definition
1670.0, 123.4, "a b"
1671.0, -999.25, x
~Core_Definition
CDEP .M :
~Core_Data | Core_Definition
1
