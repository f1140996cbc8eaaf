/*
 * Keeps a sorted chain of owned elements and one built-in cursor for walking it. Insert releases
 * the pointer from its unique_ptr and Remove wraps it again; in between, the list alone must
 * delete it. First and Next share the single cursor, so two walks over one list cannot be nested.
 */
#include "visualiser/ObjectList.h"

namespace stagora::vis {

int CObjectList::Insert(std::unique_ptr<CListElement> owned)
{
    if (!owned)
        return 0;
    CListElement* element = owned.release();
    element->next_ = element->previous_ = nullptr;
    if (!head_) {
        head_ = tail_ = element;
        return 1;
    }
    CListElement* at = head_;
    while (at && at->Compare(*element) <= 0)
        at = at->next_;
    if (!at) {
        element->previous_ = tail_;
        tail_->next_ = element;
        tail_ = element;
    } else {
        element->next_ = at;
        element->previous_ = at->previous_;
        if (at->previous_)
            at->previous_->next_ = element;
        else
            head_ = element;
        at->previous_ = element;
    }
    return 1;
}

std::unique_ptr<CListElement> CObjectList::Remove(CListElement* element)
{
    // The pointer is only compared until it is found here, so an element of another list is left
    // untouched.
    CListElement* at = head_;
    while (at && at != element)
        at = at->next_;
    if (!at)
        return nullptr;
    if (element->previous_)
        element->previous_->next_ = element->next_;
    else
        head_ = element->next_;
    if (element->next_)
        element->next_->previous_ = element->previous_;
    else
        tail_ = element->previous_;
    // With A, B, C and the cursor on B, removing B makes the following Next return C.
    if (cursor_ == element) {
        cursor_ = nullptr;
        resume_ = true;
        resumeAt_ = element->next_;
    } else if (resume_ && resumeAt_ == element) {
        // The remembered successor can itself be removed before Next runs, so the mark moves on.
        resumeAt_ = element->next_;
    }
    return std::unique_ptr<CListElement>(element);
}

CListElement* CObjectList::First()
{
    resume_ = false;
    cursor_ = head_;
    return cursor_;
}

CListElement* CObjectList::Next()
{
    if (resume_) {
        resume_ = false;
        cursor_ = resumeAt_;
        return cursor_;
    }
    if (!cursor_)
        return nullptr;
    cursor_ = cursor_->next_;
    return cursor_;
}

int CObjectList::Count() const
{
    int n = 0;
    for (const CListElement* at = head_; at; at = at->next_)
        ++n;
    return n;
}

int CObjectList::RemoveAll()
{
    while (head_) {
        CListElement* element = head_;
        head_ = element->next_;
        delete element;
    }
    tail_ = cursor_ = resumeAt_ = nullptr;
    resume_ = false;
    return 0;
}

} // namespace stagora::vis
