// Screen effects frame by frame: a background colour, a freeze holding it
// while the scene turns red, a cross-fade to the live scene and a fade-out
// to white held, then an afterimage fading into blue.
@@top
\scp,eff
\bg,$336699
\wait,100
\c
\bg,$FF0000
\wait,100
\fdi,0,400
\wait,500
\fdo,2,400,$FFFFFFFF,0
\wait,500
\i
\mb,1
\bg,$0000FF
@@idle
\wait,1000
\go,@@idle
@@reset
