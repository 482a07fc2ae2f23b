// The window app; the SDL backend wires it up.
int main() { return 0; }
