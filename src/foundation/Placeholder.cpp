// Returns zero, takes no arguments, and has no other effect.
int tovrinPlaceholder() { return 0; }
