// velmora: the desktop window, or with --headless the script runner.
int main(int argc, char** argv) { return 0; }
