~V
VERS. 2.0 :
WRAP. NO :
DLM . TAB :
~W
~C
DEPT .m :
X .m/s :
~A
	1	2
	3	4
