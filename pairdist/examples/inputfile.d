dev_sphere_R30.dat













