// Item lists: plain texts whose items are the pieces between occurrences of
// a delimiter ('red,green,blue').  Items are numbered from 1 and may be
// empty.  Occurrences are found left to right, and each one covers the whole
// delimiter: the next item, and the next search, begin just after it.  With
// the usual one-character delimiter that is simply the byte after it.  An
// empty delimiter never occurs, so such a list has no delimiter.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qrn {

// Occurrences + 1; 0 for an empty list or an empty delimiter.
int32_t countItems(std::string_view list, std::string_view delimiter);

// Item n; false when the list holds no delimiter or n is out of 1..count.
bool extractItem(std::string_view list, std::string_view delimiter, int32_t n, std::string_view* item);

// The list with `item` made item n (n below 1 counts as 1; count + 1
// appends); false when the list holds no delimiter or n > count + 1.
bool insertItem(std::string_view list, std::string_view delimiter, int32_t n, std::string_view item,
                std::string* result);

// The number of the item in which the first occurrence of `text` begins
// (it may lie inside a longer item); 0 when it does not occur or when the
// list, the delimiter or the text is empty.
int32_t locateItem(std::string_view list, std::string_view delimiter, std::string_view text);

// The list without item n and one delimiter (the one after it, or before it
// for the last item); false when the list holds no delimiter or n is out
// of 1..count.
bool removeItem(std::string_view list, std::string_view delimiter, int32_t n, std::string* result);

}  // namespace qrn
