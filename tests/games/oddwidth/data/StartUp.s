// The screen effects of the effects game on a screen of odd width: the
// background, a freeze, a cross-fade, a fade-out to white and an
// afterimage, each of which must reach the last column.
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
