/* Defines one function with an empty body; calling it changes nothing. */
void sd_placeholder(void) {}
