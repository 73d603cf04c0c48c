# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for varendo-plot
# FILE: a name inside input_files/ of the working directory (subfolders too), as the program
# looks it up; an absolute name is a path of its own.
function __varendo_plot_inputs
    set -l cur (commandline -ct)
    set -l base input_files/
    string match -q -- '/*' $cur; and set base ''
    test -z "$base"; or test -d input_files; or return
    # The names beside the typed part, relative to the input folder: globbing, not cd, since
    # a command substitution would move the whole shell.
    for path in $base$cur*
        set -l name (string replace -- $base '' $path)
        if test -d $path
            echo $name/
        else if string match -qir '\.(las|csv)$' -- $name
            echo $name
        end
    end
end

function __varendo_plot_shards
    set -l cur (commandline -ct | string replace -r '^--shard=' '')
    set -l n
    if string match -qr '^[0-9]*/([1-9][0-9]*)$' -- $cur
        set n (string replace -r '^[0-9]*/' '' -- $cur)
        for k in (seq 1 $n)
            echo $k/$n
        end
    else
        for n in 2 3 4
            for k in (seq 1 $n)
                echo $k/$n
            end
        end
    end
end

complete -c varendo-plot -f -a '(__varendo_plot_inputs)'
complete -c varendo-plot -s j -l jobs -x -a '(seq 1 (nproc))' -d 'plot N files at once'
complete -c varendo-plot -l files-from -r -F -d 'plot the files named in LIST too'
complete -c varendo-plot -l report -r -F -d 'write a CSV line per input to PATH'
complete -c varendo-plot -l skip-done -r -F -d 'pass over the inputs a report lists as ok'
complete -c varendo-plot -l shard -x -a '(__varendo_plot_shards)' -d 'plot only shard K of N'
complete -c varendo-plot -l timeout -x -a '60 300 600 3600' -d 'stop a job that runs longer than SECONDS'
complete -c varendo-plot -l open -d 'open each PDF in the desktop viewer'
complete -c varendo-plot -l style -x -a 'classic header' -d 'draw the figure in STYLE'
complete -c varendo-plot -l demo -x -a '(__fish_complete_directories)' -d 'copy the demo to DIR'
complete -c varendo-plot -s h -l help -d 'show the help'
complete -c varendo-plot -s V -l version -d 'show the version'
