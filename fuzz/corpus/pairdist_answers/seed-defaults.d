curve.dat













