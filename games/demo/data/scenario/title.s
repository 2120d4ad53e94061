// The title sequence.
@@title
\go,"@@opening","self"

@@opening
// The story starts here; pictures, text and sound join as the engine grows.
