#pragma once
#include <string>
#include <gmock/gmock.h>

namespace testsupport
{
    // What a death test's child wrote to its standard error holds no sanitizer report (Thread-,
    // Address- or LeakSanitizer, or UndefinedBehaviorSanitizer's "runtime error:"). A child that
    // ends with std::exit also ends with the sanitizer's failing status when one reported; this
    // catches the report too when the child ends another way.
    //
    //     EXPECT_EXIT(std::exit(run() ? 0 : 1), ::testing::ExitedWithCode(0), withoutSanitizerReport());
    inline ::testing::Matcher<const std::string&> withoutSanitizerReport()
    {
        using ::testing::HasSubstr;
        using ::testing::Not;
        return ::testing::AllOf(Not(HasSubstr("ThreadSanitizer")), Not(HasSubstr("AddressSanitizer")),
                                Not(HasSubstr("LeakSanitizer")), Not(HasSubstr("runtime error:")));
    }
}
