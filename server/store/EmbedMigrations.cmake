# Writes a C++ source holding every migrations/NNN_*.sql file, in order.
# Called with -DSOURCE_DIR=... -DOUTPUT=...
file(GLOB _files "${SOURCE_DIR}/[0-9][0-9][0-9]_*.sql")
list(SORT _files)
set(_body "")
foreach(_file IN LISTS _files)
  get_filename_component(_name "${_file}" NAME)
  string(SUBSTRING "${_name}" 0 3 _number)
  math(EXPR _number "${_number} + 0")
  file(READ "${_file}" _sql)
  string(APPEND _body "        {${_number}, R\"ludo_sql(${_sql})ludo_sql\"},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from server/store/migrations; do not edit.\n#include \"Migrations.h\"\n\nnamespace ludo::server {\n\nconst std::vector<Migration>& storeMigrations() {\n    static const std::vector<Migration> migrations{\n${_body}    };\n    return migrations;\n}\n\n}  // namespace ludo::server\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
