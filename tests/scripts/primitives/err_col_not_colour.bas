' col takes a COLOR4B only; there is no palette-index form.
col rgba(1, 2, 3, 255)
col 7
