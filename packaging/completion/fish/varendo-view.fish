# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for varendo-view: a LAS or CSV log and the folders that may hold it.
function __varendo_view_files
    set -l cur (commandline -ct)
    for name in $cur*
        if test -d $name
            echo $name/
        else if string match -qir '\.(las|csv)$' -- $name
            echo $name
        end
    end
end

complete -c varendo-view -f -a '(__varendo_view_files)'
complete -c varendo-view -s h -l help -d 'show the help'
complete -c varendo-view -s V -l version -d 'show the version'
