#pragma once
// An ordered, doubly linked list that owns its elements: the scene's lists,
// the libraries and the renderer's object lists. Elements sort by Compare and
// equal ones keep the order they were inserted in.

#include <memory>

namespace stagora::vis {

class CListElement {
public:
    virtual ~CListElement() = default;
    // Greater than 0 when this element sorts after other, 0 or less otherwise.
    virtual int Compare(const CListElement& other) const = 0;

    CListElement* Next() const { return next_; }
    CListElement* Previous() const { return previous_; }

private:
    friend class CObjectList;
    CListElement* next_ = nullptr;
    CListElement* previous_ = nullptr;
};

class CObjectList {
public:
    CObjectList() = default;
    virtual ~CObjectList() { CObjectList::RemoveAll(); }
    CObjectList(const CObjectList&) = delete;
    CObjectList& operator=(const CObjectList&) = delete;

    // Takes ownership and places the element after every element it does not
    // sort before. Result 1 (0 for no element).
    int Insert(std::unique_ptr<CListElement> element);
    // Unlinks the element and hands it back; none when it is not in this list.
    std::unique_ptr<CListElement> Remove(CListElement* element);
    int IsEmpty() const { return head_ == nullptr; }
    CListElement* First();
    CListElement* Next();
    int Count() const;
    // Deletes every element. Result 0.
    virtual int RemoveAll();

    CListElement* Head() const { return head_; }
    CListElement* Tail() const { return tail_; }

private:
    CListElement* head_ = nullptr;
    CListElement* tail_ = nullptr;
    CListElement* cursor_ = nullptr;
    // After the element under the cursor was removed, Next goes on with the
    // element that followed it.
    bool resume_ = false;
    CListElement* resumeAt_ = nullptr;
};

} // namespace stagora::vis
