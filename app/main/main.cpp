// zyutility WORKDIR PROJECTFILE
int main(int, char**) { return 0; }
