~V
VERS. 1.2 :
WRAP. YETRT.FT 100ULL. ]-999.25 :
'STRT.FT 100 :
~C
DEPT.FT :
A.OHMM :
B.°C :
C. :
~A
100
1 2
3
101
4 4
6
