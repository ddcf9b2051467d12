#include "vm_fixture.h"

TEST_F(VmTest, Smoke) {
    testprog::Program p;
    Load(p);
    EXPECT_NE(test_vm.progs, nullptr);
}
