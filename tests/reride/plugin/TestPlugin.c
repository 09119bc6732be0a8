/* A tiny library for the plug-in loader's tests. */
int QmTestAnswer(void) { return 42; }
int QmTestDecorated(int a, int b, int c) { return a + b + c; }
