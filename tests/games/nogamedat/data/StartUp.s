@@top
