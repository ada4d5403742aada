// Reads the slots of a service table without naming them: a table is an
// aggregate of function pointers (or std::function members), so its fields
// can be bound in order and their declared names read off the compiler's
// own spelling of a pointer to each. The start-up check lists every slot a
// running program leaves empty by these names.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace slot_fields {

// The macros below are written out up to this many slots, so raising it needs further
// QL_SLOT_FIELDS_ and QL_SLOT_TIE lines and a new number in the text of the assertion in
// TieFields.
inline constexpr std::size_t kMaxSlots = 64;

namespace detail {

// Stands in for a field of unknown type when CountFields tests an initialiser. The conversion
// needs no body because it is named only inside a requires expression, which is checked but not
// evaluated.
struct AnyValue {
  template <class T>
  operator T() const;  // NOLINT: converts to every field type, never called
};

// Counts the fields of an aggregate by trying ever longer initialiser lists. Each step that
// compiles adds one AnyValue to Given; the first that does not compile ends the recursion, and the
// size of Given is the count. With three fields, lists of one, two and three values compile and a
// list of four does not, so the result is 3.
template <class T, class... Given>
constexpr std::size_t CountFields() {
  // The bound stops the recursion for large aggregates. It is tested with <=, so a 65th value is
  // still tried: a table of more than 64 fields gives 65, which TieFields rejects, instead of
  // passing as 64.
  if constexpr (sizeof...(Given) <= kMaxSlots && requires { T{Given{}..., AnyValue{}}; })
    return CountFields<T, Given..., AnyValue>();
  else
    return sizeof...(Given);
}

// A structured binding needs exactly as many names as the aggregate has fields, and those names
// must be written out. Each macro extends the one before it by a name, so QL_SLOT_FIELDS_3 expands
// to f0, f1, f2.
#define QL_SLOT_FIELDS_1 f0
#define QL_SLOT_FIELDS_2 QL_SLOT_FIELDS_1, f1
#define QL_SLOT_FIELDS_3 QL_SLOT_FIELDS_2, f2
#define QL_SLOT_FIELDS_4 QL_SLOT_FIELDS_3, f3
#define QL_SLOT_FIELDS_5 QL_SLOT_FIELDS_4, f4
#define QL_SLOT_FIELDS_6 QL_SLOT_FIELDS_5, f5
#define QL_SLOT_FIELDS_7 QL_SLOT_FIELDS_6, f6
#define QL_SLOT_FIELDS_8 QL_SLOT_FIELDS_7, f7
#define QL_SLOT_FIELDS_9 QL_SLOT_FIELDS_8, f8
#define QL_SLOT_FIELDS_10 QL_SLOT_FIELDS_9, f9
#define QL_SLOT_FIELDS_11 QL_SLOT_FIELDS_10, f10
#define QL_SLOT_FIELDS_12 QL_SLOT_FIELDS_11, f11
#define QL_SLOT_FIELDS_13 QL_SLOT_FIELDS_12, f12
#define QL_SLOT_FIELDS_14 QL_SLOT_FIELDS_13, f13
#define QL_SLOT_FIELDS_15 QL_SLOT_FIELDS_14, f14
#define QL_SLOT_FIELDS_16 QL_SLOT_FIELDS_15, f15
#define QL_SLOT_FIELDS_17 QL_SLOT_FIELDS_16, f16
#define QL_SLOT_FIELDS_18 QL_SLOT_FIELDS_17, f17
#define QL_SLOT_FIELDS_19 QL_SLOT_FIELDS_18, f18
#define QL_SLOT_FIELDS_20 QL_SLOT_FIELDS_19, f19
#define QL_SLOT_FIELDS_21 QL_SLOT_FIELDS_20, f20
#define QL_SLOT_FIELDS_22 QL_SLOT_FIELDS_21, f21
#define QL_SLOT_FIELDS_23 QL_SLOT_FIELDS_22, f22
#define QL_SLOT_FIELDS_24 QL_SLOT_FIELDS_23, f23
#define QL_SLOT_FIELDS_25 QL_SLOT_FIELDS_24, f24
#define QL_SLOT_FIELDS_26 QL_SLOT_FIELDS_25, f25
#define QL_SLOT_FIELDS_27 QL_SLOT_FIELDS_26, f26
#define QL_SLOT_FIELDS_28 QL_SLOT_FIELDS_27, f27
#define QL_SLOT_FIELDS_29 QL_SLOT_FIELDS_28, f28
#define QL_SLOT_FIELDS_30 QL_SLOT_FIELDS_29, f29
#define QL_SLOT_FIELDS_31 QL_SLOT_FIELDS_30, f30
#define QL_SLOT_FIELDS_32 QL_SLOT_FIELDS_31, f31
#define QL_SLOT_FIELDS_33 QL_SLOT_FIELDS_32, f32
#define QL_SLOT_FIELDS_34 QL_SLOT_FIELDS_33, f33
#define QL_SLOT_FIELDS_35 QL_SLOT_FIELDS_34, f34
#define QL_SLOT_FIELDS_36 QL_SLOT_FIELDS_35, f35
#define QL_SLOT_FIELDS_37 QL_SLOT_FIELDS_36, f36
#define QL_SLOT_FIELDS_38 QL_SLOT_FIELDS_37, f37
#define QL_SLOT_FIELDS_39 QL_SLOT_FIELDS_38, f38
#define QL_SLOT_FIELDS_40 QL_SLOT_FIELDS_39, f39
#define QL_SLOT_FIELDS_41 QL_SLOT_FIELDS_40, f40
#define QL_SLOT_FIELDS_42 QL_SLOT_FIELDS_41, f41
#define QL_SLOT_FIELDS_43 QL_SLOT_FIELDS_42, f42
#define QL_SLOT_FIELDS_44 QL_SLOT_FIELDS_43, f43
#define QL_SLOT_FIELDS_45 QL_SLOT_FIELDS_44, f44
#define QL_SLOT_FIELDS_46 QL_SLOT_FIELDS_45, f45
#define QL_SLOT_FIELDS_47 QL_SLOT_FIELDS_46, f46
#define QL_SLOT_FIELDS_48 QL_SLOT_FIELDS_47, f47
#define QL_SLOT_FIELDS_49 QL_SLOT_FIELDS_48, f48
#define QL_SLOT_FIELDS_50 QL_SLOT_FIELDS_49, f49
#define QL_SLOT_FIELDS_51 QL_SLOT_FIELDS_50, f50
#define QL_SLOT_FIELDS_52 QL_SLOT_FIELDS_51, f51
#define QL_SLOT_FIELDS_53 QL_SLOT_FIELDS_52, f52
#define QL_SLOT_FIELDS_54 QL_SLOT_FIELDS_53, f53
#define QL_SLOT_FIELDS_55 QL_SLOT_FIELDS_54, f54
#define QL_SLOT_FIELDS_56 QL_SLOT_FIELDS_55, f55
#define QL_SLOT_FIELDS_57 QL_SLOT_FIELDS_56, f56
#define QL_SLOT_FIELDS_58 QL_SLOT_FIELDS_57, f57
#define QL_SLOT_FIELDS_59 QL_SLOT_FIELDS_58, f58
#define QL_SLOT_FIELDS_60 QL_SLOT_FIELDS_59, f59
#define QL_SLOT_FIELDS_61 QL_SLOT_FIELDS_60, f60
#define QL_SLOT_FIELDS_62 QL_SLOT_FIELDS_61, f61
#define QL_SLOT_FIELDS_63 QL_SLOT_FIELDS_62, f62
#define QL_SLOT_FIELDS_64 QL_SLOT_FIELDS_63, f63

// One branch of TieFields, for a table of exactly N fields. It uses the same name list twice,
// first to bind the fields and then to tie them. Both steps work by reference, so the tuple refers
// to the table's own fields and copies none.
#define QL_SLOT_TIE(N)                   \
  else if constexpr (kCount == N) {      \
    auto& [QL_SLOT_FIELDS_##N] = table;  \
    return std::tie(QL_SLOT_FIELDS_##N); \
  }

// Turns a table into a tuple of references to its fields in declared order, so that std::get can
// reach a field by index. The table must outlive the tuple.
template <class T>
constexpr auto TieFields(T& table) {
  // For a const table T is deduced with its const, which is removed so that the fields are counted
  // on the plain type.
  constexpr std::size_t kCount = CountFields<std::remove_const_t<T>>();
  static_assert(kCount > 0 && kCount <= kMaxSlots, "a service table is an aggregate of up to 64 slots");
  // An empty first branch, there because each QL_SLOT_TIE line begins with else.
  if constexpr (false) {
  }
  // kCount depends on T, so the branches for other counts are discarded without being
  // instantiated. Otherwise their bindings would not compile, and their differing tuple types
  // would clash in the deduced return type.
  QL_SLOT_TIE(1)
  QL_SLOT_TIE(2)
  QL_SLOT_TIE(3)
  QL_SLOT_TIE(4)
  QL_SLOT_TIE(5)
  QL_SLOT_TIE(6)
  QL_SLOT_TIE(7)
  QL_SLOT_TIE(8)
  QL_SLOT_TIE(9)
  QL_SLOT_TIE(10)
  QL_SLOT_TIE(11)
  QL_SLOT_TIE(12)
  QL_SLOT_TIE(13)
  QL_SLOT_TIE(14)
  QL_SLOT_TIE(15)
  QL_SLOT_TIE(16)
  QL_SLOT_TIE(17)
  QL_SLOT_TIE(18)
  QL_SLOT_TIE(19)
  QL_SLOT_TIE(20)
  QL_SLOT_TIE(21)
  QL_SLOT_TIE(22)
  QL_SLOT_TIE(23)
  QL_SLOT_TIE(24)
  QL_SLOT_TIE(25)
  QL_SLOT_TIE(26)
  QL_SLOT_TIE(27)
  QL_SLOT_TIE(28)
  QL_SLOT_TIE(29)
  QL_SLOT_TIE(30)
  QL_SLOT_TIE(31)
  QL_SLOT_TIE(32)
  QL_SLOT_TIE(33)
  QL_SLOT_TIE(34)
  QL_SLOT_TIE(35)
  QL_SLOT_TIE(36)
  QL_SLOT_TIE(37)
  QL_SLOT_TIE(38)
  QL_SLOT_TIE(39)
  QL_SLOT_TIE(40)
  QL_SLOT_TIE(41)
  QL_SLOT_TIE(42)
  QL_SLOT_TIE(43)
  QL_SLOT_TIE(44)
  QL_SLOT_TIE(45)
  QL_SLOT_TIE(46)
  QL_SLOT_TIE(47)
  QL_SLOT_TIE(48)
  QL_SLOT_TIE(49)
  QL_SLOT_TIE(50)
  QL_SLOT_TIE(51)
  QL_SLOT_TIE(52)
  QL_SLOT_TIE(53)
  QL_SLOT_TIE(54)
  QL_SLOT_TIE(55)
  QL_SLOT_TIE(56)
  QL_SLOT_TIE(57)
  QL_SLOT_TIE(58)
  QL_SLOT_TIE(59)
  QL_SLOT_TIE(60)
  QL_SLOT_TIE(61)
  QL_SLOT_TIE(62)
  QL_SLOT_TIE(63)
  QL_SLOT_TIE(64)
}

#undef QL_SLOT_TIE

// Gives kNoObject a const table as a member, so TieFields receives a const T and the tied fields
// are const as well.
template <class T>
struct Holder {
  const T value;
};
// Never defined: only addresses of its fields are taken, at compile time.
template <class T>
extern const Holder<T> kNoObject;

// Each field address makes its own instantiation, and the compiler writes that address into the
// function's spelling. The view refers to a static array, so it stays valid after the return.
template <auto FieldAddress>
constexpr std::string_view SpelledAddress() {
  return __PRETTY_FUNCTION__;
}

// GCC: "... [with auto FieldAddress = (& kNoObject<T>.Holder<T>::value.T::name); ...]",
// Clang: "... [FieldAddress = &kNoObject.value.name]".
constexpr std::string_view FieldNameOf(std::string_view spelled) {
  // The search starts at the template argument because the function's own parameter list also
  // contains a closing parenthesis. The first ) or ] after that point ends the field name in both
  // spellings.
  const std::size_t end = spelled.find_first_of(")]", spelled.find("FieldAddress ="));
  // The name begins after the last colon or dot before that end: GCC puts T:: in front of it,
  // Clang a dot. From "&kNoObject.value.open]" this leaves "open".
  const std::size_t start = spelled.find_last_of(":.", end) + 1;
  return spelled.substr(start, end - start);
}

}  // namespace detail

template <class T>
constexpr std::size_t Count() {
  return detail::CountFields<T>();
}

// Clang would have the never-defined object defined somewhere; only its
// fields' addresses are spelled.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wundefined-var-template"
#endif
// The declared name of slot I, counted from 0; an index past the last field does not compile. The
// field is reached through TieFields only to form its address, which is a constant since the
// object has static storage, and no value is read.
template <class T, std::size_t I>
constexpr std::string_view Name() {
  return detail::FieldNameOf(detail::SpelledAddress<&std::get<I>(detail::TieFields(detail::kNoObject<T>.value))>());
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// Calls visit(name, filled) for each slot of the table, in declared order.
template <class T, class Visit>
void ForEach(const T& table, Visit&& visit) {
  // The tuple refers to the caller's table, so the test below sees its present contents: a null
  // function pointer or an empty std::function counts as not filled. The comma fold runs from left
  // to right, which gives the declared order.
  auto fields = detail::TieFields(table);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (visit(Name<T, I>(), static_cast<bool>(std::get<I>(fields))), ...);
  }
  (std::make_index_sequence<Count<T>()>());
}

}  // namespace slot_fields
