curve.dat
abc
