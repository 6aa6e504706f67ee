curve.dat
0.01
0.3
F60

f10
-0.5
F1.2
N
20
0
B
Y
L
