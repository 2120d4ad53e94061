// A motion movie and a ".b" transition frame by frame. The test adds
// both files to the game's pack before the run: clip.m, four 8 x 8 raw
// frames of 100 ms each (BGR24, 32-bit ARGB, 5-6-5, 4-4-4-4), and wipe.b,
// a black fill over the screen that clears in 1000 ms. The film plays over
// a blue background; then the screen is frozen, the background turns green
// and the wipe reveals it in 400 ms.
@@top
\gvar,img,film
\scp,eff
\bg,$0000FF
\scp,film
\l,"clip.m"
\p,0,0,0,0
\e,1
\wait,1000
\scp,eff
\c
\bg,$00FF00
\fdi,0,400,"wipe.b"
\wait,500
@@idle
\wait,1000
\go,@@idle
@@reset
