#pragma once
// A thin wrapper over a list of rows with columns (a Qt tree widget without
// tree): first-column text, further column texts and one 32-bit value per
// row. The wrapper deletes the control when it goes, unless it went first.

#include <QPointer>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>


namespace stagora::vis {

class CListView {
public:
    enum Format { kLeft = 0, kRight = 1, kCentre = 2 };

    explicit CListView(QTreeWidget* control);
    ~CListView();
    CListView(const CListView&) = delete;
    CListView& operator=(const CListView&) = delete;

    QTreeWidget* Control() const { return control_; }

    // The index the column or row went to, or -1.
    int InsertColumn(int index, const std::string& text, int width, int subItem = 0, int format = kLeft);
    int InsertItem(int item, const std::string& text);
    bool SetItemText(int item, int subItem, const std::string& text);
    bool SetItemData(int item, std::uint32_t value);
    std::uint32_t GetItemData(int item) const;
    // The first column's text, at most 255 characters.
    std::string GetItemText(int item) const;
    int GetItemCount() const;
    // The first row whose first-column text equals text exactly; -1 when none.
    int FindItem(const std::string& text) const;
    // Orders the rows by compare (a, b) of their values: negative puts a first.
    // Rows that compare equal keep their order.
    void SortItems(const std::function<int(std::uint32_t, std::uint32_t)>& compare);

private:
    QPointer<QTreeWidget> control_;
};

} // namespace stagora::vis
