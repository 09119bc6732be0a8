/* A renderer library that forgot its export. */
int QmTestNothingHere(void) { return 0; }
