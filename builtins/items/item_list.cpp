/*
 * Splits a list by recording where each delimiter occurrence starts, then answers count, extract,
 * insert, locate and remove from those offsets. Each function builds a fresh ItemLayout for its
 * call, so no state outlives it, and a call costs a scan of the whole list. Item numbers are
 * checked against the layout before its offset methods are used, because those index the vector
 * unchecked. Extraction returns a view into the caller's list, while insertion and removal write a
 * new string.
 */
#include "builtins/items/item_list.h"

#include <vector>

#include "builtins/strings/text_ops.h"

namespace qrn {

namespace {

// Where each delimiter occurrence starts, and where the items lie.
class ItemLayout {
 public:
  // For 'red,green,blue' and ',' the starts are 3 and 9, so there are three items, and item 2 runs
  // from 4 up to 9.
  ItemLayout(std::string_view list, std::string_view delimiter) : list_(list), delimiterSize_(delimiter.size()) {
    if (delimiter.empty()) return;
    for (size_t at = findText(list, delimiter); at != std::string_view::npos;
         at = findText(list, delimiter, at + delimiter.size()))
      starts_.push_back(at);
  }

  size_t occurrences() const { return starts_.size(); }
  size_t items() const { return starts_.size() + 1; }
  // 1 <= n <= items()
  size_t itemBegin(size_t n) const { return n == 1 ? 0 : starts_[n - 2] + delimiterSize_; }
  size_t itemEnd(size_t n) const { return n == items() ? list_.size() : starts_[n - 1]; }
  size_t occurrenceStart(size_t i) const { return starts_[i - 1]; }  // 1 <= i <= occurrences()
  size_t occurrenceEnd(size_t i) const { return starts_[i - 1] + delimiterSize_; }
  // Counts the occurrences that start strictly before the position, so a position exactly on a
  // delimiter's start still belongs to the item in front of it.
  size_t occurrencesBefore(size_t position) const {
    size_t count = 0;
    while (count < starts_.size() && starts_[count] < position) ++count;
    return count;
  }

 private:
  std::string_view list_;
  size_t delimiterSize_;
  std::vector<size_t> starts_;
};

}  // namespace

int32_t countItems(std::string_view list, std::string_view delimiter) {
  // A non-empty list without the delimiter counts as one item, although extractItem and removeItem
  // refuse such a list.
  if (list.empty() || delimiter.empty()) return 0;
  return int32_t(ItemLayout(list, delimiter).items());
}

bool extractItem(std::string_view list, std::string_view delimiter, int32_t n, std::string_view* item) {
  ItemLayout layout(list, delimiter);
  // n < 1 is tested before the cast, which would turn a negative number into a huge one.
  if (layout.occurrences() == 0 || n < 1 || size_t(n) > layout.items()) return false;
  size_t begin = layout.itemBegin(size_t(n));
  *item = list.substr(begin, layout.itemEnd(size_t(n)) - begin);
  return true;
}

bool insertItem(std::string_view list, std::string_view delimiter, int32_t n, std::string_view item,
                std::string* result) {
  ItemLayout layout(list, delimiter);
  // The n > 1 test keeps zero and negative numbers away from the cast; they go on to insert at the
  // front.
  if (layout.occurrences() == 0 || (n > 1 && size_t(n) > layout.items() + 1)) return false;
  result->clear();
  result->reserve(list.size() + delimiter.size() + item.size());
  // With 'a,b' and n = 3 there is no item 3 to push back, so the delimiter goes before the new
  // item instead of after it.
  if (n > 1 && size_t(n) == layout.items() + 1) {
    result->append(list).append(delimiter).append(item);
    return true;
  }
  // With 'a,b' and n = 2 the split is 2, giving 'a,' + item + ',' + 'b'.
  size_t split = n > 1 ? layout.itemBegin(size_t(n)) : 0;
  result->append(list.substr(0, split)).append(item).append(delimiter).append(list.substr(split));
  return true;
}

int32_t locateItem(std::string_view list, std::string_view delimiter, std::string_view text) {
  if (list.empty() || delimiter.empty() || text.empty()) return 0;
  size_t at = findText(list, text);
  if (at == std::string_view::npos) return 0;
  // In 'red,green' the text 'green' is found at 4, past the delimiter at 3, giving 1 + 1 = 2;
  // ',green' is found at 3 and gives 1.
  return int32_t(1 + ItemLayout(list, delimiter).occurrencesBefore(at));
}

bool removeItem(std::string_view list, std::string_view delimiter, int32_t n, std::string* result) {
  ItemLayout layout(list, delimiter);
  if (layout.occurrences() == 0 || n < 1 || size_t(n) > layout.items()) return false;
  size_t k = layout.occurrences();
  size_t index = size_t(n);
  // For 'red,green,blue', removing item 1 keeps the text from 4, 'green,blue'; item 3 keeps the
  // text before 9, 'red,green'; item 2 joins 'red,' to the text from 10, 'blue'.
  if (index == 1) {
    result->assign(list.substr(layout.occurrenceEnd(1)));
  } else if (index == k + 1) {
    result->assign(list.substr(0, layout.occurrenceStart(k)));
  } else {
    result->assign(list.substr(0, layout.itemBegin(index)));
    result->append(list.substr(layout.occurrenceEnd(index)));
  }
  return true;
}

}  // namespace qrn
