curve.dat


