PE UV       SUBTECH     SPECTRUM    ASCII       PEDS        4.00        -1
dye-after.sp
24/03/11
10:41:07.00
24/03/11
10:41:07.00
lab 2
spectrometer 2
#HDR
-1
0
slit 2.0
scan speed 240
#GR
nm
%T
1.0
0.0
400.000000
1.000000
4
80.000000
12.500000
#DATA
    400.00      50.000
    401.00      25.000
    402.00      12.500
    403.00      80.000

