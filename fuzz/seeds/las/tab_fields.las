~Version
 VERS. 2.0 :
 DLM. TAB :
~Well
 NULL. -999.25 :
~Curve
 DEPT.ft :
 ------------
 DEPT   LITH   GR
 LITH. :
 .API :
~A DEPT LITH GR
	100	DOLOMITE WI/VUGS	 50.5
	101		-9999
	999.25	ERR	
102	LIME