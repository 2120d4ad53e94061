@@top
// the settings alone are under test
@@reset
