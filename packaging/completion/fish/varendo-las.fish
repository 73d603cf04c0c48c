# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for varendo-las: LAS files and the folders that may hold them.
function __varendo_las_files
    set -l cur (commandline -ct | string replace -r '^--csv=' '')
    for name in $cur*
        if test -d $name
            echo $name/
        else if string match -qir '\.las$' -- $name
            echo $name
        end
    end
end

complete -c varendo-las -f -a '(__varendo_las_files)'
complete -c varendo-las -l csv -d 'write the file\'s data as CSV'
complete -c varendo-las -s h -l help -d 'show the help'
complete -c varendo-las -s V -l version -d 'show the version'
