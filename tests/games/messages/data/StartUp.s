// A message window typed through an 8 x 8 block font (System\font\blk.of,
// font 0): one character per 50 ms, six characters to a line of the 64-pixel
// area (the fit test keeps a free cell after each character), three lines,
// then the page is full until \mc scrolls it by one line.
@@top
\gvar,msg,m
\gvar,int,st,tx,ty
\scp,m
\fr,0,0,64,48,$FF000080
\p,0,0,0,0
\e,1
\ts,0,0,64,24
\t,{[spd,50][s,8,8]‚ ‚¢‚¤‚¦‚¨‚©‚«‚­‚¯‚±‚³‚µ‚·‚¹‚»‚½‚¿‚Â‚Ä‚Æ}
\wait,1500
\?mc
\cal,st=ResultInt[0]
\mc
\wait,500
\?tp
\cal,tx=ResultInt[0],ty=ResultInt[1]
@@idle
\clk
\go,@@idle
@@reset
