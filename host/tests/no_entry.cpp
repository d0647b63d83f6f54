// A library with no entry point, put where the application library is expected.
extern "C" __attribute__((visibility("default"))) int ravanik_something_else()
{
    return 0;
}
