~V
VERS. 1.2 :
WRAP. YES :
~W
NULL. -999.25 :
STRT.FT 100 :
~C
DEPT.FT :
A.OHMM :
B.°C :
C. :
~A
100
1 2
3
101
4 5
6
