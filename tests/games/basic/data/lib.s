@@next
// reached through a jump into an included file
