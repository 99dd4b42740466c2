// A program whose main takes its arguments: on the page its status would be
// lost, so its build must fail.
int main(int argc, char**) { return argc; }
