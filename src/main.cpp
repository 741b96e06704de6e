// Placeholder until the terminal side lands.
int main() { return 0; }
