// A program that does nothing: the floor of a process start with a given
// set of shared libraries loaded.
int main() { return 0; }
