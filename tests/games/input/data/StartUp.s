// Scripted input through the system keys: the start-up quarter second, a
// binding that wants Shift, a click whose pointer moved too far, the wheel.
@@top
\gvar,int,frames,c1,c2,c3,c4
\scp,skey
\a,16397,"keyclick"
\a,65537,"click"
\a,240,"keyclick"
\clk
\cal,c1=frames
\clk
\cal,c2=frames
\clk
\cal,c3=frames
\clk
\cal,c4=frames
@@idle
\clk
\go,@@idle
@@OnFrameEvent
\vexs,frames
\if,ResultInt[0]>0
\cal,frames=frames+1
\fi
\ret
@@reset
