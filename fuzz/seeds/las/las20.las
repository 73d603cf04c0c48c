~Version information
 VERS.                  2.0 :   CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP.                   NO :   ONE LINE PER DEPTH STEP
~Well information
 STRT.M              1670.0 :
 STOP.M              1669.75 :
 STEP.M              -0.125 :
 NULL.              -999.25 :
 COMP.        ANY OIL COMPANY INC. : COMPANY
 WELL.        AAAAA_2   : WELL
 DATE.        13/12/1986 : LOG DATE  {DD/MM/YYYY}
 TIME.        14:30 : hh:mm
~Curve information
 DEPT.M                 :  1  DEPTH
 GR  .GAPI              :  2  GAMMA RAY
 ILD .OHMM              :  3  DEEP RESISTIVITY
 GR  .GAPI              :  4  DUPLICATE
~Parameter
 BHT .DEGC   35.5000    :   BOTTOM HOLE TEMPERATURE
~Other
 free text here
~A  DEPTH     GR      ILD   GR
1670.000   123.450 2550.000 1
# a comment inside the data
1669.875   -999.25 1.5e3 2
1669.750   ****   -nan  3
