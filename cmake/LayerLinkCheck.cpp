// The entry point of a layer's link check (src/CMakeLists.txt): it does nothing and is never run.
// Linking it with every object of one layer and only the layers below proves the layer calls no
// code above it.
int main()
{
    return 0;
}
