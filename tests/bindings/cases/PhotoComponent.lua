-- What scripts reach of the portrait: the job icon before the photo, pictures from the
-- device confined to the app's folders, and the destroy step run early.
return {
  -- photo: a PhotoComponent on a UI image; PhotoShown(): the shown sprite's name or "none";
  -- PhotoPending(): the file name of the pending photo request or ""; PhotoFile(name,
  -- bytes): writes "png", "truncated" or "jpeg" bytes under the data folder and gives the path.
  fixtures = { "photoFrame" },
  cases = {
    { "index 0 shows the job icon and asks for no photo", [[ photo:SetPlayerIcon("1001", 0, 3) ]], results = {},
      check = [[ return PhotoShown() == "charIcon3" and PhotoPending() == "" ]] },
    { "index 2 shows the job icon first and asks for the photo", [[ photo:SetPlayerIcon("1001", 2, 3) ]],
      check = [[ return PhotoShown() == "charIcon3" and PhotoPending() == "1001_2" ]] },
    { "an empty id shows the icon, logs and asks for nothing", [[ photo:SetPlayerIcon("", 2, 1) ]],
      log = "charId is null", check = [[ return PhotoShown() == "charIcon1" and PhotoPending() == "" ]] },
    { "a picture of the data folder is shown", [[ photo:ShowLocalSelecltPic(PhotoFile("four", "png"), 128) ]],
      check = [[ return PhotoShown() == "four" ]] },
    { "a truncated picture keeps the old one", [[ photo:ShowLocalSelecltPic(PhotoFile("cut", "truncated"), 128) ]],
      log = "LoadTextureByIO Fail:", check = [[ return PhotoShown() == "four" ]] },
    { "a missing file keeps the old one", [[ photo:ShowLocalSelecltPic(PhotoFile("four", "png") .. ".gone", 128) ]],
      log = "LoadTextureByIO Fail:", check = [[ return PhotoShown() == "four" ]] },
    { "a file outside the app's folders is not read", [[ photo:ShowLocalSelecltPic("/etc/passwd", 128) ]],
      log = "outside the picture folders", check = [[ return PhotoShown() == "four" ]] },
    { "a size of 0 fails", [[ photo:ShowLocalSelecltPic(PhotoFile("four", "png"), 0) ]], error = "ArgumentOutOfRangeException: PhotoComponent.ShowLocalSelecltPic: size 0 is outside 1..2048\n  at PhotoComponent.ShowLocalSelecltPic" },
    { "a size above 2048 fails", [[ photo:ShowLocalSelecltPic(PhotoFile("four", "png"), 2049) ]], error = "ArgumentOutOfRangeException: PhotoComponent.ShowLocalSelecltPic: size 2049 is outside 1..2048\n  at PhotoComponent.ShowLocalSelecltPic" },
    { "SetSprite with nil fails while the image is there", [[ photo:SetSprite(nil) ]],
      error = "NullReferenceException: PhotoComponent.SetSprite: no texture\n  at PhotoComponent.SetSprite" },
    { "after OnDestroy nothing is shown", [[ photo:OnDestroy() photo:SetSprite(nil)
                                            photo:ShowLocalSelecltPic(PhotoFile("late", "png"), 64) ]],
      check = [[ return PhotoShown() == "none" and PhotoPending() == "" ]] },
    { "after OnDestroy SetPlayerIcon fails", [[ photo:SetPlayerIcon("1001", 0, 3) ]], error = "NullReferenceException: PhotoComponent.SetPlayerIcon: the component has no image\n  at PhotoComponent.SetPlayerIcon" },
    { "no constructor", [[ return PhotoComponent() ]], error = "Exception: Can't new this object" },
  },
}
