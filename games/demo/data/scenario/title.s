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
// Music loops from its loop point; an effect and a voiced line play over it.
\scp,snd[0]
\l,"sound\bgm.ogg"
\v,200
\p,1
\scp,dsnd[0]
\t,2
\l,"sound\chime.wav"
\p
// The story is told in a message window at the foot of the screen: its
// text types at the message speed, with ruby over a word and a coloured
// line, and the line is voiced on the window's own streaming channel.
\gvar,msg,win
\scp,win
\fr,0,0,600,112,$C0101828
\p,20,356,500,0
\e,1
\sc,1
\ts,16,12,584,104
\ac,"少女"
\wf,"sound\voice.ogg"
\t,{[s,24,24][pi,2,10]夕暮れの[rb,丘,おか]に、ひとりの少女が立っていた。[n][c,$FFFFD070]「ようこそ、Vek の世界へ。」[c]}
\wav,1
\clk
\cc
\t,{[s,24,24][pi,2,10]クリックで次へ進みます。}
\cal,greeting="ようこそ"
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
\cal,banner="六"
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
