// The owning object list: order, cursor walks and ownership.

#include "visualiser/ObjectList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagora::vis;

namespace {
int destroyed = 0;

class Item : public CListElement {
public:
    Item(int key, std::string name) : key(key), name(std::move(name)) {}
    ~Item() override { ++destroyed; }
    int Compare(const CListElement& other) const override { return key - static_cast<const Item&>(other).key; }
    int key;
    std::string name;
};

Item* Add(CObjectList& list, int key, const std::string& name)
{
    auto item = std::make_unique<Item>(key, name);
    Item* raw = item.get();
    EXPECT_EQ(list.Insert(std::move(item)), 1);
    return raw;
}

std::string Walk(CObjectList& list)
{
    std::string names;
    for (CListElement* e = list.First(); e; e = list.Next())
        names += static_cast<Item*>(e)->name;
    return names;
}

std::string WalkBack(const CObjectList& list)
{
    std::string names;
    for (CListElement* e = list.Tail(); e; e = e->Previous())
        names += static_cast<Item*>(e)->name;
    return names;
}
} // namespace

TEST(ObjectList, SortedAndEqualsKeepInsertionOrder)
{
    CObjectList list;
    EXPECT_TRUE(list.IsEmpty());
    Add(list, 5, "a");
    Add(list, 5, "b");
    Add(list, 5, "c");
    EXPECT_EQ(Walk(list), "abc");
    Add(list, 1, "h"); // new head
    Add(list, 9, "t"); // new tail
    Add(list, 5, "d"); // after its equals, before the tail
    Add(list, 3, "m"); // in the middle
    EXPECT_EQ(Walk(list), "hmabcdt");
    EXPECT_EQ(WalkBack(list), "tdcbamh");
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(list.Insert(nullptr), 0);
}

TEST(ObjectList, NextPastTheEndStaysNone)
{
    CObjectList list;
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    Add(list, 1, "a");
    Add(list, 2, "b");
    list.First();
    EXPECT_NE(list.Next(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
}

TEST(ObjectList, RemoveHandsBackAndTheWalkGoesOn)
{
    CObjectList list;
    Item* only = Add(list, 1, "x");
    std::unique_ptr<CListElement> back = list.Remove(only);
    EXPECT_EQ(back.get(), only);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    EXPECT_EQ(list.Count(), 0);

    // Removing the element under the cursor: Next gives the one after it,
    // for the head, a middle element and the tail alike.
    const struct {
        const char* removed;
        const char* walk;
    } cases[] = {{"a", "abcd"}, {"b", "abcd"}, {"d", "abcd"}};
    for (const auto& c : cases) {
        CObjectList l;
        std::vector<Item*> items = {Add(l, 1, "a"), Add(l, 2, "b"), Add(l, 3, "c"), Add(l, 4, "d")};
        std::string seen;
        std::vector<std::unique_ptr<CListElement>> removed;
        for (CListElement* e = l.First(); e; e = l.Next()) {
            seen += static_cast<Item*>(e)->name;
            if (static_cast<Item*>(e)->name == c.removed)
                removed.push_back(l.Remove(e));
        }
        EXPECT_EQ(seen, c.walk) << "removing " << c.removed;
        EXPECT_EQ(l.Count(), 3);
    }

    // The follower removed as well before Next: the walk skips it too.
    CObjectList l;
    Item* a = Add(l, 1, "a");
    Item* b = Add(l, 2, "b");
    Add(l, 3, "c");
    EXPECT_EQ(l.First(), a);
    auto ra = l.Remove(a);
    auto rb = l.Remove(b);
    CListElement* next = l.Next();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(static_cast<Item*>(next)->name, "c");

    // An element of another list, or one already removed, is not ours.
    CObjectList other;
    Item* foreign = Add(other, 2, "f");
    Add(other, 1, "g");
    Add(other, 3, "h");
    EXPECT_EQ(l.Remove(foreign), nullptr);
    EXPECT_EQ(l.Remove(a), nullptr);
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(Walk(other), "gfh");
}

TEST(ObjectList, OwnsItsElements)
{
    destroyed = 0;
    {
        CObjectList list;
        Add(list, 1, "a");
        Add(list, 2, "b");
        Item* kept = Add(list, 3, "c");
        auto back = list.Remove(kept);
        EXPECT_EQ(list.RemoveAll(), 0);
        EXPECT_EQ(destroyed, 2);
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(list.First(), nullptr);
        Add(list, 4, "d");
    }
    // The removed element died with its holder, the last one with the list.
    EXPECT_EQ(destroyed, 4);
}
