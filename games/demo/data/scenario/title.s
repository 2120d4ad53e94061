// The title sequence.
@@title
\gvar,int,count,total,shown
\gvar,str,greeting,line,banner
\go,"@@opening","self"

@@opening
// A dark blue stage fades in from black; the pictures arrive later.
\scp,eff
\bg,$203060
\fdi,2,1500,$FF000000,0
// The story starts here; pictures, text and sound join as the engine grows.
// Music loops from its loop point; an effect and a voiced line play over it.
\scp,snd[0]
\l,"sound\bgm.ogg"
\v,200
\p,1
\scp,dsnd[0]
\t,2
\l,"sound\chime.wav"
\p
\scp,snd[1]
\t,1
\l,"sound\voice.ogg"
\p
\wav,1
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
