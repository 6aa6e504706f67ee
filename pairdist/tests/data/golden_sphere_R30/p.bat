 wgnuplot plot1.pl
 wgnuplot plot2.pl
 wgnuplot plot3.pl
 wgnuplot plot4.pl
 wgnuplot plot5.pl
