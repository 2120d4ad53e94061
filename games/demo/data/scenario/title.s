// The title sequence.
@@title
\gvar,int,count,total,shown
\gvar,str,greeting,line,banner
\go,"@@opening","self"

@@opening
// A dark blue stage fades in from black with the pictures on it.
\scp,eff
\bg,$203060
\fdi,2,1500,$FF000000,0
// The evening sky behind, and a girl who fades in as she walks to the centre.
\gvar,img,bg,chara
\scp,bg
\l,"graphics\bg01.png"
\e,1
\scp,chara
\l,"graphics\chara.png"
\alg,1,2
\p,140,470,10,0
\a,0,0
\e,1
\mm,3,100
\p,320,470,10,2000
\a,255,1500
// The story starts here; pictures, text and sound join as the engine grows.
\cal,greeting="‚æ‚¤‚±‚»"
\sub,@@sum,"common.s",1,2,3
\cal,total=ResultInt[0]
\for,count=0,count<5,count++
\if,count==2
\cnt
\fi
\fmt,"%s",greeting,"(%.2d)",count
\cal,line=ResultStr[0],shown=shown+1
\wait,200
\next
\case,total
\ans,6
\cal,banner="˜Z"
\else
\cal,banner="?"
\fi
\zenc,"Vek demo"
\cal,banner=banner+ResultStr[0]

// Nothing more to show yet: wait for clicks.
@@idle
\clk
// Each click washes the stage with a warm colour and back.
\scp,eff
\fdo,2,300,$80FF8040,0
\wait,300
\fdi,2,300,$80FF8040,0
\go,"@@idle"
