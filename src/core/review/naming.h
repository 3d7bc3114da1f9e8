#pragma once
// The naming conventions the lint rules hold ids and column names to. Both
// tests are ASCII only: any other character fails them.

#include <string_view>

namespace trovlet::review {

// Not empty, an ASCII capital first, only ASCII letters and digits, and at
// least one small letter: Order, OrderItem, Order2 (not ORDER, O, Order_Item).
bool is_upper_camel_case(std::string_view id);

// Not empty, a small letter or "_" first, only small letters, digits and
// "_": created_at, _internal, line2 (not createdAt, 2nd).
bool is_snake_case(std::string_view name);

}  // namespace trovlet::review
