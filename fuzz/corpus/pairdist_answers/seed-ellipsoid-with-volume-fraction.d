curve.dat



0.02



E


m


