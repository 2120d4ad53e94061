// Shared labels of the demo.
@@common
