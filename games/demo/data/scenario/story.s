// Vek デモ: 本編。
// The story: a park at dusk, the town at night, a choice, and one of two
// endings, after which the title comes back.
@@start
\cal,visits=visits+1
\sub,@@clear,"common.s"
\scp,snd[0]
\v,0,800
\scp,bg
\l,"graphics\park.png"
\e,1
\scp,girl
\l,"graphics\girl.b"
\m,"normal"
\p,220,600,100,0
\a,0,0
\e,1
// The title dissolves into the park.
\scp,eff
\fdi,0,1000
\wait,1000
\scp,snd[0]
\l,"sound\bgm.ogg"
\v,200
\p,1
// She walks in from the left, fading in as she comes.
\scp,girl
\mm,3,100
\p,400,600,100,1500
\a,255,1200
\wait,1500
\scp,win
\e,1

\scp,win
\cc
\t,{[s,24,24][pi,2,10]夕暮れの[rb,丘,おか]に、ひとりの少女が立っていた。}
\msg
\clk

// Her first line is voiced; her face brightens as she speaks.
\scp,girl
\m,"smile"
\scp,win
\cc
\ac,"少女"
\wf,"sound\voice.ogg"
\t,{[s,24,24][pi,2,10][c,$FFFFD070]少女[c][n]「ようこそ、Vek の世界へ。」}
\msg
\clk

\scp,dsnd[0]
\t,2
\l,"sound\chime.wav"
\p
\scp,girl
\m,"normal"
\scp,win
\cc
\t,{[s,24,24][pi,2,10]風が草を揺らし、遠くで鐘が鳴った。}
\msg
\clk

\scp,win
\cc
\t,{[s,24,24][pi,2,10][c,$FFFFD070]少女[c][n]「もうすぐ日が沈むね。……少し、歩こうか。」}
\msg
\clk

// Night falls on the town: night-blue blinds drawn over the screen fold
// up onto the street, where the lamp on the left flickers (a motion movie).
\scp,win
\cc
\d,1
\scp,eff
\c
\scp,bg
\l,"graphics\street.png"
\e,1
\scp,lamp
\l,"graphics\lamp.m"
\p,90,298,50,0
\e,1
\scp,eff
\fdi,0,1500,"graphics\blinds.b"
\wait,1500
\scp,win
\e,1
\cc
\t,{[s,24,24][pi,2,10]街に灯りがともり始めた。}
\msg
\clk

\scp,girl
\m,"surprise"
\scp,win
\cc
\t,{[s,24,24][pi,2,10][c,$FFFFD070]少女[c][n]「あ、星が出てる！」}
\msg
\clk

\scp,girl
\m,"normal"
\scp,win
\cc
\scp,girl
\mm,3,100
\p,560,600,100,600
\scp,win
\t,{[s,24,24][pi,2,10][c,$FFFFD070]少女[c][n]「ねえ、どっちへ行く？」}
\msg
\sub,@@button,"common.s",choice1,150,190,1,"hill","丘へ登る",82
\sub,@@button,"common.s",choice2,150,270,2,"home","家へ帰る",82

@@choose
\btn
\if,ResultBtnInt[0]==0
\go,"@@choose","self"
\fi
\cal,route=ResultBtnInt[0],routes=routes+ResultBtnStr[0]
\scp,choice1
\d,1
\scp,choice2
\d,1
\scp,girl
\p,400,600,100,500
\if,route==1
\go,"@@hill","self"
\fi
\go,"@@home","self"

// The hill: a wipe that opens from the middle, the night music, and the
// camera drawing close to her.
@@hill
\scp,win
\cc
\d,1
\scp,eff
\c
\scp,lamp
\d,1
\scp,bg
\l,"graphics\hill.png"
\e,1
\scp,eff
\fdi,0,1500,"graphics\rule.png"
\scp,snd[0]
\v,0,1000
\wait,1500
\scp,snd[0]
\l,"sound\night.ogg"
\v,200
\p,1
\scp,win
\e,1
\cc
\t,{[s,24,24][pi,2,10]丘の上には、満天の星空が広がっていた。}
\msg
\clk
\scp,cam
\mm,3
\p2,400,360,125,125,1200
\wait,1200
\scp,girl
\m,"smile"
\scp,win
\cc
\t,{[s,24,24][pi,2,10][c,$FFFFD070]少女[c][n]「来てよかった。また一緒に来ようね。」}
\msg
\clk
\scp,cam
\p2,400,300,100,100,800
\wait,800
\go,"@@ending","self"

// Home: a dissolve into her room, then a thump that shakes the view.
@@home
\scp,win
\cc
\d,1
\scp,eff
\c
\scp,lamp
\d,1
\scp,bg
\l,"graphics\room.png"
\e,1
\scp,eff
\fdi,0,1000
\wait,1000
\scp,win
\e,1
\cc
\t,{[s,24,24][pi,2,10]部屋の窓から、丸い月が見えた。}
\msg
\clk
\scp,dsnd[0]
\p
\scp,girl
\m,"surprise"
\scp,cam
\mm,0
\p,-12,0,50
\wait,50
\p,10,4,50
\wait,50
\p,-8,-3,50
\wait,50
\p,5,2,50
\wait,50
\p,0,0,50
\wait,50
\scp,win
\cc
\t,{[s,24,24][pi,2,10][c,$FFFFD070]少女[c][n]「わっ……なんだ、風の音か。」}
\msg
\clk
\scp,girl
\m,"smile"
\scp,win
\cc
\t,{[s,24,24][pi,2,10][c,$FFFFD070]少女[c][n]「今日はありがとう。おやすみなさい。」}
\msg
\clk
\go,"@@ending","self"

// The end: the scene goes dark and the title comes back.
@@ending
\cal,endings=endings+1
\scp,win
\cc
\t,{[s,28,28][p,280,40][c,$FFFFD070]― おわり ―[c]}
\msg
\clk
\scp,snd[0]
\v,0,1500
\scp,eff
\fdo,2,1500,$FF000000,0
\wait,1600
\scp,snd[0]
\s
// Behind the black, the stage is cleared before the cover is lifted, so
// the title comes in from black.
\scp,win
\cc
\d,1
\scp,girl
\d,1
\scp,bg
\d,1
\scp,cam
\i
\scp,eff
\i
\go,"@@title","scenario/title.s"
