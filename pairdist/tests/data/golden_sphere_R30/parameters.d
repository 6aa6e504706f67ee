 Input file name  =  dev_sphere_R30.dat                              
 qmin and qmax    =    0.0100   0.4000
 Number of data points               =          120
 Number of points in p(r)            =           60
 Number of error calculations        =          304
 Errors are too low when few error calc. are used

 Convergence of algorithm OK

 I(0) estimated             : 0.177E+00  +- .318E-05 
 Maximum diameter           :     56.73  +-     0.00 
 Radius of gyration         :     23.21  +-     0.00 
 Axial ratio from p(r) (pro):      1.00  +-     0.00 
 Axial ratio from p(r) (obl):      1.00  +-     0.00 
 Chi-square for solution    :      1.00  +-     0.00 
 Background estimated       :                      0
 Log(alpha) (smoothness)    :     16.07  +-     0.01 
 Number of good parameters  :      6.38  +-     0.01 
 Number of Shannon channels :      7.04
 Evidence at maximum        :   -147.51  +-     0.43 

 Cpu time used:  0.4 seconds of maximum **** seconds
