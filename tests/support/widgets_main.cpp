// main() of the widget tests.
#include "run_tests.h"

int main(int argc, char** argv) {
    return tramola::testing::run_widget_tests(argc, argv);
}
