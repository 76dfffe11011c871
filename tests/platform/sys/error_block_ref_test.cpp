#include "platform/sys/error_block_ref.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/sys/error.h"

using namespace xpp;

namespace {

Value namedBlock() {
    return makeBlock([](std::span<const Value>) { return Value(false); });
}

// What raise() reaches: the answer of the handler in force, or "break" when there is none.
std::string reached(const ErrorRef& e) {
    try {
        raise(e);
        return "answered";
    } catch (const BreakException&) {
        return "break";
    }
}

bool sameHandler(const Value& a, const Value& b) {
    return (a.isNil() && b.isNil()) || a.identical(b);
}

}  // namespace

// Each case runs on a thread of its own, so that what it leaves in force cannot reach another case.
class ErrorBlockRefTest : public ::testing::Test {
  protected:
    template <class F>
    void onFreshThread(F f) {
        std::thread t(f);
        t.join();
    }
};

TEST_F(ErrorBlockRefTest, LentBlockIsInForceAndWhatWasThereComesBack) {
    onFreshThread([] {
        const Value own = namedBlock();
        const Value lent = namedBlock();
        errorBlock(own);
        {
            ScopedErrorBlockRef scope(lent);
            EXPECT_TRUE(errorBlock().identical(lent));
            // raise() goes to the lent block: it answers false, which a default-allowing error takes.
            auto e = makeError(XPP_ERR_OPEN, 0, "File cannot be opened");
            e->canDefault = true;
            EXPECT_EQ(reached(e), "answered");
        }
        EXPECT_TRUE(errorBlock().identical(own));
    });
}

TEST_F(ErrorBlockRefTest, ThreadOnTheProgramWideHandlerStaysOnItAfterTheScope) {
    Value programWide;  // what the test program runs with, put back at the end
    onFreshThread([&] { programWide = errorBlock(); });
    const Value first = namedBlock();
    const Value later = namedBlock();
    setDefaultErrorBlock(first);
    bool lentInForce = false, laterSeen = false;
    onFreshThread([&] {
        const Value lent = namedBlock();
        {
            ScopedErrorBlockRef scope(lent);
            lentInForce = errorBlock().identical(lent);
        }
        // Not made the thread's own: a later change of the program-wide handler is seen.
        setDefaultErrorBlock(later);
        laterSeen = errorBlock().identical(later);
    });
    setDefaultErrorBlock(programWide);
    EXPECT_TRUE(lentInForce);
    EXPECT_TRUE(laterSeen);
}

TEST_F(ErrorBlockRefTest, HandlerReplacedInsideTheScopeEndsWithIt) {
    // ERRORBLOCK(new) or a ScopedErrorBlock met while the block is lent: in force from there on, and what was
    // in force before the lent block is back at its end, as after a ScopedErrorBlock.
    struct Case {
        const char* name;
        bool ownBefore;  // the thread had its own handler (else the program-wide one, none here)
        bool setInside;  // ERRORBLOCK(new) inside (else a ScopedErrorBlock inside)
    };
    for (const Case& c : {Case{"own, ERRORBLOCK(new)", true, true}, Case{"own, scoped block", true, false},
                          Case{"program-wide, ERRORBLOCK(new)", false, true},
                          Case{"program-wide, scoped block", false, false}}) {
        SCOPED_TRACE(c.name);
        onFreshThread([&] {
            // The program-wide handler is whatever the test program runs with.
            const Value before = c.ownBefore ? namedBlock() : errorBlock();
            const Value lent = namedBlock();
            const Value inner = namedBlock();
            if (c.ownBefore) errorBlock(before);
            {
                ScopedErrorBlockRef scope(lent);
                if (c.setInside) {
                    EXPECT_TRUE(errorBlock(inner).identical(lent));
                    EXPECT_TRUE(errorBlock().identical(inner));
                } else {
                    {
                        ScopedErrorBlock scoped(inner);
                        EXPECT_TRUE(errorBlock().identical(inner));
                    }
                    EXPECT_TRUE(errorBlock().identical(lent));
                }
            }
            EXPECT_TRUE(sameHandler(errorBlock(), before));
        });
    }
}

TEST_F(ErrorBlockRefTest, NestedScopesEachPutBackTheOneOutside) {
    onFreshThread([] {
        const Value own = namedBlock();
        const Value outer = namedBlock();
        const Value inner = namedBlock();
        const Value set = namedBlock();
        errorBlock(own);
        {
            ScopedErrorBlockRef a(outer);
            {
                ScopedErrorBlockRef b(inner);
                EXPECT_TRUE(errorBlock().identical(inner));
                errorBlock(set);
                EXPECT_TRUE(errorBlock().identical(set));
            }
            EXPECT_TRUE(errorBlock().identical(outer));
            {
                // A lent scope inside a replaced handler: the replaced one comes back at its end.
                errorBlock(set);
                ScopedErrorBlockRef b(inner);
                EXPECT_TRUE(errorBlock().identical(inner));
            }
            EXPECT_TRUE(errorBlock().identical(set));
        }
        EXPECT_TRUE(errorBlock().identical(own));
    });
}
